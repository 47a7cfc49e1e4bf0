/*
 * Keeps one source function for the whole program; installing another replaces it, and an empty
 * one brings back the default values.
 */
#include "game/model/RunValues.h"

namespace {

TRunValuesSource& Source() {
    static TRunValuesSource source;
    return source;
}

}  // namespace

void SetRunValuesSource(const TRunValuesSource& source) { Source() = source; }

TRunValues GetRunValues(const boost::shared_ptr<TApplication>& application) {
    const TRunValuesSource source = Source();
    return source ? source(application) : TRunValues();
}
