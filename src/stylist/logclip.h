#pragma once

#include <QByteArrayView>
#include <QString>

// Quoting replies in the model log without flooding it.

// The first 800 characters of `text`.
QString clipForLog(const QString &text);

// The first 1200 characters of `bytes` read as UTF-8; empty when they are not valid UTF-8.
QString clipBodyForLog(QByteArrayView bytes);
