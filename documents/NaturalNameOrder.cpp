// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/NaturalNameOrder.h"

#include <QStringList>
#include <QStringView>

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Compares two runs of ASCII digits by value, without converting (runs may be very long).
int CompareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

qsizetype RunEnd(QStringView text, qsizetype from, bool digits)
{
    while (from < text.size() && IsDigit(text.at(from)) == digits)
        ++from;
    return from;
}

// Natural comparison of one name component.
int CompareComponents(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitsA = IsDigit(a.at(i));
        const bool digitsB = IsDigit(b.at(j));
        if (digitsA != digitsB)
            return digitsA ? -1 : 1; // numbers before words: "1.jpg" before "a.jpg"
        const qsizetype endA = RunEnd(a, i, digitsA);
        const qsizetype endB = RunEnd(b, j, digitsB);
        const QStringView runA = a.mid(i, endA - i);
        const QStringView runB = b.mid(j, endB - j);
        const int order = digitsA ? CompareNumbers(runA, runB) : runA.compare(runB, Qt::CaseInsensitive);
        if (order != 0)
            return order;
        i = endA;
        j = endB;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

QList<QStringView> Components(const QString& name)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype k = 0; k <= name.size(); ++k) {
        if (k == name.size() || name.at(k) == u'/' || name.at(k) == u'\\') {
            if (k > start)
                parts.append(QStringView(name).mid(start, k - start));
            start = k + 1;
        }
    }
    return parts;
}

} // namespace

bool NaturalNameLess(const QString& a, const QString& b)
{
    const QList<QStringView> partsA = Components(a);
    const QList<QStringView> partsB = Components(b);
    const qsizetype common = qMin(partsA.size(), partsB.size());
    for (qsizetype k = 0; k < common; ++k) {
        if (const int order = CompareComponents(partsA.at(k), partsB.at(k)); order != 0)
            return order < 0;
    }
    if (partsA.size() != partsB.size())
        return partsA.size() < partsB.size();
    return a < b;
}
