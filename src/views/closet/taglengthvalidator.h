#pragma once

#include <QValidator>

// Holds a tag field to a tag's length as the text comes in, however it
// comes (keys, a paste, a drop, an input method, a screen reader): what
// goes past the limit is cut where a character ends, as QLineEdit's
// maxLength cuts an insertion, but counting characters and never leaving
// half of one. A field already full takes nothing more.
class TagLengthValidator : public QValidator
{
    Q_OBJECT
public:
    explicit TagLengthValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

private:
    // The text last let in: the part of a new text that came in is what
    // differs from it.
    mutable QString m_last;
};
