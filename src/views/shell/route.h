#pragma once

#include "model/lens.h"
#include "model/lensresult.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QUuid>
#include <variant>

// One destination on the window's navigation stack. Routes carry full copies
// of their lens and result, so a page pushed over another never depends on
// the pusher's data staying alive. Compared and hashed by value.
class Route
{
public:
    // The piece's detail page (drafts included).
    struct Garment
    {
        QUuid id;
        bool operator==(const Garment &) const = default;
    };
    // A lens page; autoRun starts a run as soon as the page is shown.
    struct LensIntro
    {
        Lens lens;
        bool autoRun = false;
        bool operator==(const LensIntro &) const = default;
    };
    // A lens result page.
    struct Result
    {
        Lens lens;
        LensResult result;
        bool operator==(const Result &) const = default;
    };
    // The case index is fixed: 0 garment, 1 lensIntro, 2 result.
    enum class Kind { Garment = 0, LensIntro = 1, Result = 2 };

    // A garment route to no piece; for containers that need a default value.
    Route() : m_value(Garment{}) {}

    static Route garment(const QUuid &id) { return Route(Garment{id}); }
    static Route lensIntro(const Lens &lens, bool autoRun) { return Route(LensIntro{lens, autoRun}); }
    static Route result(const Lens &lens, const LensResult &result) { return Route(Result{lens, result}); }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    // The payload of the route's own case; nullptr for any other case.
    const Garment *asGarment() const { return std::get_if<Garment>(&m_value); }
    const LensIntro *asLensIntro() const { return std::get_if<LensIntro>(&m_value); }
    const Result *asResult() const { return std::get_if<Result>(&m_value); }

    // Same case and equal payload.
    bool operator==(const Route &) const = default;

private:
    explicit Route(std::variant<Garment, LensIntro, Result> value) : m_value(std::move(value)) {}
    std::variant<Garment, LensIntro, Result> m_value;
};

// The case index first, then the payload in declaration order.
size_t qHash(const Route &route, size_t seed = 0);
Q_DECLARE_METATYPE(Route)
