// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the application object as inkferry does and prints, one a line, texts in the language it
// chose: the window's send button, Qt's own Yes button, the device warning, a failure with a
// system error text in it.
// Run by LanguageTest under chosen environments.
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <cerrno>
#include <cstdio>

#include "gui/CVellumoApp.h"
#include "gui/CVellumoDlg.h"
#include "gui/DeviceCommands.h"

namespace {

void Print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

} // namespace

int main(int, char** argv)
{
    CVellumoApp application(argv[0]);
    const QString settingsFolder = application.Folder().Path() + QStringLiteral("/settings");
    CVellumoDlg dialog(application.Folder(), settingsFolder);
    Print(dialog.findChild<QPushButton*>(QStringLiteral("sendButton"))->text());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes);
    Print(box.button(QMessageBox::Yes)->text());
    Print(DeviceCommands::MissingText());
    FailedPage readOnly;
    readOnly.name = QStringLiteral("00001.bmp");
    readOnly.failure = CopyFailure::CannotWrite;
    readOnly.systemError = EROFS;
    Print(DeviceCommands::FailureReason(readOnly));
    return 0;
}
