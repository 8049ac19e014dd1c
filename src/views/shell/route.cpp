/*
 * Hashes a route from the seed, its case index and that case's payload fields, so routes equal by
 * value hash alike.
 */
#include "views/shell/route.h"

size_t qHash(const Route &route, size_t seed)
{
    const size_t index = static_cast<size_t>(route.kind());
    if (const Route::Garment *g = route.asGarment())
        return qHashMulti(seed, index, g->id);
    if (const Route::LensIntro *l = route.asLensIntro())
        return qHashMulti(seed, index, l->lens, quint8(l->autoRun));
    // Result is the only case left here, so r is never null.
    const Route::Result *r = route.asResult();
    return qHashMulti(seed, index, r->lens, r->result);
}
