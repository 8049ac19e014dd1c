#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The shape of one structured answer, or of a tool's arguments: its
// properties in order, each with the description the model reads (none when
// empty), whether it may be left out, and the limits it should keep to. Both
// backends use it: the on-device engine is handed it directly, the local
// server gets it as JSON Schema text.
class GenerationSchema
{
public:
    struct Property
    {
        enum class Type { String, Integer, StringList, IntegerList, Object, ObjectList };

        QString name;
        // Empty for a property without a description.
        QString description;
        Type type = Type::String;
        // The model may leave the property out.
        bool optional = false;
        // The record of an Object, the element record of an ObjectList.
        std::shared_ptr<const GenerationSchema> elements;
        // Inclusive count range of a list.
        std::optional<int> minItems;
        std::optional<int> maxItems;
        // The allowed values of a String; empty for any text.
        QStringList anyOf;

        static Property string(QString name, QString description, QStringList anyOf = {});
        static Property integer(QString name, QString description);
        static Property stringList(QString name, QString description, int minItems, int maxItems);
        static Property integerList(QString name, QString description, int minItems, int maxItems);
        static Property objectList(QString name, QString description, GenerationSchema elements, int minItems,
                                   int maxItems);
        // Lists with no count limit.
        static Property stringList(QString name, QString description);
        static Property objectList(QString name, QString description, GenerationSchema elements);
        // A nested record.
        static Property object(QString name, QString description, GenerationSchema record);

        // The same property, one the model may leave out.
        Property asOptional() const;
    };

    GenerationSchema(QString typeName, QList<Property> properties)
        : m_typeName(std::move(typeName)), m_properties(std::move(properties))
    {}

    const QString &typeName() const { return m_typeName; }
    const QList<Property> &properties() const { return m_properties; }

    // JSON Schema as compact JSON text. Properties keep their order (which a
    // QJsonObject would sort away), every property but the optional ones is
    // required and no other key is allowed. None when the schema is malformed
    // (an object or a list of objects without the objects' schema).
    std::optional<QString> jsonSchemaText() const;

private:
    QString m_typeName;
    QList<Property> m_properties;
};
