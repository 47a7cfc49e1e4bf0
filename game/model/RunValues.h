#pragma once
// The values of the current run that the model reads from the game's
// application: current level and stage, endless and expert mode. The
// application answers through the source installed here; without a source the
// run is level 0, stage 0, neither endless nor expert.
#include <stdint.h>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

class TApplication;

struct TRunValues {
    int32_t currentLevel = 0;
    int32_t currentStage = 0;
    bool endless = false;
    bool expert = false;
};

typedef boost::function<TRunValues(const boost::shared_ptr<TApplication>&)> TRunValuesSource;

void SetRunValuesSource(const TRunValuesSource& source);
// The application may be empty (a screen without one); the source decides.
TRunValues GetRunValues(const boost::shared_ptr<TApplication>& application);
