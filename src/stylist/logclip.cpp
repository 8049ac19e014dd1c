/*
 * Clips text and reply bodies for the log; invalid UTF-8 bodies become empty.
 */
#include "stylist/logclip.h"

#include "base/textcount.h"
#include "base/utf8.h"

QString clipForLog(const QString &text)
{
    return leadingCharacters(text, 800);
}

QString clipBodyForLog(QByteArrayView bytes)
{
    return leadingCharacters(decodeUtf8Strict(bytes).value_or(QString()), 1200);
}
