#pragma once

#include <QString>
#include <optional>

// What the page reader found on a product page, and where it came from.
// A plain value; neither stored nor encoded.
struct LinkRead
{
    QString url;   // the address that was asked for, not where a redirect ended
    QString host;  // that address's host without a leading "www."
    QString title; // the product name; empty when none was found; trimmed
    std::optional<QString> brand;
    std::optional<QString> color;    // as the page words it
    std::optional<QString> material; // as the page words it
    std::optional<double> price;     // in the currency's units
    std::optional<QString> currency; // the code as the page gives it, e.g. EUR
    std::optional<QString> description;
    std::optional<QString> imageURL; // absolute against the page when possible
    QString source;                  // "schema.org/Product", "Open Graph" or "title only"

    // One line for the link card: material, price, colour, or else the start
    // of the description; parts joined with " · ".
    QString summary() const;

    bool operator==(const LinkRead &) const = default;
};
