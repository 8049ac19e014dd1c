/*
 * Holds the property builders of GenerationSchema and turns a schema into JSON Schema text by
 * joining strings. objectSchema walks the properties in order and asks propertySchema for each. It
 * then wraps them with a "required" list and "additionalProperties" false. propertySchema calls
 * objectSchema again for object and object-list properties. A nested property that has no element
 * schema makes the whole result none. The list and object builders start from stringList and then
 * change the type, so each keeps its name, description and bounds.
 */
#include "stylist/generationschema.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QString quoted(const QString &text)
{
    // QJsonDocument does the escaping; strip the array brackets around it.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString member(const QString &key, const QString &value)
{
    // The key is quoted here; value must already be JSON text.
    return quoted(key) + QLatin1Char(':') + value;
}

QString object(const QStringList &members)
{
    // Members are joined in the order given, so properties appear in the schema's order.
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString stringArray(const QStringList &values)
{
    QStringList parts;
    for (const QString &v : values)
        parts << quoted(v);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Declared ahead because propertySchema and objectSchema call each other for nested records.
std::optional<QString> objectSchema(const GenerationSchema &schema);

std::optional<QString> propertySchema(const GenerationSchema::Property &p)
{
    using Type = GenerationSchema::Property::Type;
    QStringList m;
    auto items = [](const QString &itemSchema) { return member(QStringLiteral("items"), itemSchema); };
    switch (p.type) {
    case Type::String:
        m << member(QStringLiteral("type"), quoted(QStringLiteral("string")));
        break;
    case Type::Integer:
        m << member(QStringLiteral("type"), quoted(QStringLiteral("integer")));
        break;
    case Type::StringList:
        m << member(QStringLiteral("type"), quoted(QStringLiteral("array")))
          << items(object({member(QStringLiteral("type"), quoted(QStringLiteral("string")))}));
        break;
    case Type::IntegerList:
        m << member(QStringLiteral("type"), quoted(QStringLiteral("array")))
          << items(object({member(QStringLiteral("type"), quoted(QStringLiteral("integer")))}));
        break;
    case Type::Object:
    case Type::ObjectList: {
        // A list or record without an element schema gives none, and every enclosing schema then
        // gives none too.
        const std::optional<QString> elements = p.elements ? objectSchema(*p.elements) : std::nullopt;
        if (!elements)
            return std::nullopt;
        if (p.type == Type::Object) {
            // The record's own schema, with this property's description added.
            QString record = *elements;
            if (!p.description.isEmpty()) {
                // chop(1) drops the record's closing brace so the description goes inside it,
                // turning ...,"additionalProperties":false} into ...false,"description":"..."}.
                record.chop(1);
                record += QLatin1Char(',') + member(QStringLiteral("description"), quoted(p.description)) +
                          QLatin1Char('}');
            }
            // An object property returns here, so enum, minItems and maxItems are never added to
            // it.
            return record;
        }
        m << member(QStringLiteral("type"), quoted(QStringLiteral("array"))) << items(*elements);
        break;
    }
    }
    // Extra members follow the type in this order: description, enum, minItems, maxItems.
    if (!p.description.isEmpty())
        m << member(QStringLiteral("description"), quoted(p.description));
    if (!p.anyOf.isEmpty())
        m << member(QStringLiteral("enum"), stringArray(p.anyOf));
    // Bounds are written whenever they are set, 0 included; the unbounded stringList and
    // objectList builders leave them unset.
    if (p.minItems)
        m << member(QStringLiteral("minItems"), QString::number(*p.minItems));
    if (p.maxItems)
        m << member(QStringLiteral("maxItems"), QString::number(*p.maxItems));
    return object(m);
}

std::optional<QString> objectSchema(const GenerationSchema &schema)
{
    QStringList properties;
    QStringList required;
    for (const auto &p : schema.properties()) {
        const std::optional<QString> property = propertySchema(p);
        if (!property)
            return std::nullopt;
        properties << member(p.name, *property);
        // Properties not made optional through asOptional go into "required", in schema order.
        if (!p.optional)
            required << p.name;
    }
    // "additionalProperties" false rules out any key the schema does not name.
    return object({member(QStringLiteral("type"), quoted(QStringLiteral("object"))),
                   member(QStringLiteral("properties"), object(properties)),
                   member(QStringLiteral("required"), stringArray(required)),
                   member(QStringLiteral("additionalProperties"), QStringLiteral("false"))});
}
} // namespace

using Property = GenerationSchema::Property;

Property Property::string(QString name, QString description, QStringList anyOf)
{
    Property p;
    p.name = std::move(name);
    p.description = std::move(description);
    p.type = Type::String;
    // An empty anyOf adds no enum, so the string is free text.
    p.anyOf = std::move(anyOf);
    return p;
}

Property Property::integer(QString name, QString description)
{
    Property p;
    p.name = std::move(name);
    p.description = std::move(description);
    p.type = Type::Integer;
    return p;
}

Property Property::stringList(QString name, QString description, int minItems, int maxItems)
{
    Property p;
    p.name = std::move(name);
    p.description = std::move(description);
    p.type = Type::StringList;
    p.minItems = minItems;
    p.maxItems = maxItems;
    return p;
}

Property Property::integerList(QString name, QString description, int minItems, int maxItems)
{
    // Built from stringList so name, description and bounds are set in one place; only the type
    // changes.
    Property p = stringList(std::move(name), std::move(description), minItems, maxItems);
    p.type = Type::IntegerList;
    return p;
}

Property Property::objectList(QString name, QString description, GenerationSchema elements, int minItems,
                              int maxItems)
{
    Property p = stringList(std::move(name), std::move(description), minItems, maxItems);
    p.type = Type::ObjectList;
    // The element schema is held through a shared pointer to const, so copies of the Property
    // share one nested schema.
    p.elements = std::make_shared<const GenerationSchema>(std::move(elements));
    return p;
}

// The unbounded form: minItems and maxItems stay unset, so the schema text has no bounds.
Property Property::stringList(QString name, QString description)
{
    Property p;
    p.name = std::move(name);
    p.description = std::move(description);
    p.type = Type::StringList;
    return p;
}

Property Property::objectList(QString name, QString description, GenerationSchema elements)
{
    Property p = stringList(std::move(name), std::move(description));
    p.type = Type::ObjectList;
    p.elements = std::make_shared<const GenerationSchema>(std::move(elements));
    return p;
}

Property Property::object(QString name, QString description, GenerationSchema record)
{
    // An object property keeps objectList's element pointer as its record.
    Property p = objectList(std::move(name), std::move(description), std::move(record));
    p.type = Type::Object;
    return p;
}

Property Property::asOptional() const
{
    // A copy, so the property it was made from stays required.
    Property p = *this;
    p.optional = true;
    return p;
}

std::optional<QString> GenerationSchema::jsonSchemaText() const
{
    // Gives none when any nested property lacks its element schema.
    return objectSchema(*this);
}
