#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <array>
#include <cstddef>

// A read-only view of a JSON value, so that reading an event is written once
// for both parsers behind it: Qt's (QtJsonView) and simdjson's
// (SimdJsonView, in ssestreamreader.cpp). A member that is not there, or a
// member of a value that is not an object, is an absent view, which is
// neither object, array, string nor number.
class QtJsonView
{
public:
    QtJsonView() = default;
    explicit QtJsonView(QJsonValue value) : m_value(std::move(value)) {}

    bool isObject() const { return m_value.isObject(); }
    bool isArray() const { return m_value.isArray(); }
    bool isString() const { return m_value.isString(); }
    bool isNumber() const { return m_value.isDouble(); }

    // For objects read more than once, take the object first.
    QtJsonView operator[](QLatin1StringView key) const
    {
        return m_value.isObject() ? QtJsonView(m_value.toObject().value(key)) : QtJsonView();
    }
    // The members named `keys`, each an absent view when missing.
    template <std::size_t N>
    std::array<QtJsonView, N> fields(const std::array<QLatin1StringView, N> &keys) const
    {
        std::array<QtJsonView, N> found;
        if (!m_value.isObject())
            return found;
        const QJsonObject object = m_value.toObject();
        for (std::size_t k = 0; k < N; ++k)
            found[k] = QtJsonView(object.value(keys[k]));
        return found;
    }
    QString toString() const { return m_value.toString(); }
    bool isEmptyString() const { return m_value.toString().isEmpty(); }
    double toDouble() const { return m_value.toDouble(); }

    // Calls `f(element)` for each element of an array, until it returns false.
    template <class F> void forEach(F &&f) const
    {
        const QJsonArray array = m_value.toArray();
        for (const QJsonValue &v : array) {
            if (!f(QtJsonView(v)))
                return;
        }
    }

private:
    QJsonValue m_value = QJsonValue(QJsonValue::Undefined);
};
