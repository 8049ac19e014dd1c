#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The shape of one structured answer: its properties in order, each with the
// description the model reads and the limits it should keep to. Both backends
// use it: the on-device engine is handed it directly, the local server gets
// it as JSON Schema text.
class GenerationSchema
{
public:
    struct Property
    {
        enum class Type { String, Integer, StringList, IntegerList, ObjectList };

        QString name;
        QString description;
        Type type = Type::String;
        // The element schema of an ObjectList.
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
    };

    GenerationSchema(QString typeName, QList<Property> properties)
        : m_typeName(std::move(typeName)), m_properties(std::move(properties))
    {}

    const QString &typeName() const { return m_typeName; }
    const QList<Property> &properties() const { return m_properties; }

    // JSON Schema as compact JSON text. Properties keep their order (which a
    // QJsonObject would sort away), every property is required and no other
    // key is allowed. None when the schema is malformed (a list of objects
    // without the objects' schema).
    std::optional<QString> jsonSchemaText() const;

private:
    QString m_typeName;
    QList<Property> m_properties;
};
