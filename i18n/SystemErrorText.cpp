// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/SystemErrorText.h"

#include <QCoreApplication>
#include <cerrno>

QString SystemErrorText(int errorNumber)
{
    // The English entries are the C library's own English texts.
    switch (errorNumber) {
    case EROFS:
        return QCoreApplication::translate("SystemError", "読み取り専用のファイルシステムです");
    case ENOSPC:
        return QCoreApplication::translate("SystemError", "デバイスに空き領域がありません");
    case EDQUOT:
        return QCoreApplication::translate("SystemError", "ディスク使用量の制限を超えました");
    case EFBIG:
        return QCoreApplication::translate("SystemError", "ファイルが大きすぎます");
    case EACCES:
        return QCoreApplication::translate("SystemError", "許可がありません");
    case EPERM:
        return QCoreApplication::translate("SystemError", "操作は許可されていません");
    case ENOENT:
        return QCoreApplication::translate("SystemError", "そのようなファイルやディレクトリはありません");
    case ENOTDIR:
        return QCoreApplication::translate("SystemError", "ディレクトリではありません");
    case EISDIR:
        return QCoreApplication::translate("SystemError", "ディレクトリです");
    case EEXIST:
        return QCoreApplication::translate("SystemError", "ファイルが存在します");
    case ENAMETOOLONG:
        return QCoreApplication::translate("SystemError", "ファイル名が長すぎます");
    case EIO:
        return QCoreApplication::translate("SystemError", "入出力エラーです");
    case ENODEV:
        return QCoreApplication::translate("SystemError", "そのようなデバイスはありません");
    case ENXIO:
        return QCoreApplication::translate("SystemError", "そのようなデバイスやアドレスはありません");
    case EBUSY:
        return QCoreApplication::translate("SystemError", "デバイスもしくはリソースが使用中です");
    case EMFILE:
        return QCoreApplication::translate("SystemError", "開いているファイルが多すぎます");
    case ENOMEM:
        return QCoreApplication::translate("SystemError", "メモリを確保できません");
    default:
        return qt_error_string(errorNumber);
    }
}
