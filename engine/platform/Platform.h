// Platform services: culture-fixed number text, the log, development errors, the random source,
// app facts and output files.
// Rules:
//  - Number text depends on Culture::Current() only, never on the C locale; the game sets
//    "en-US" first thing so every device formats alike. Text for terminals and files (traces,
//    reports, error lines) formats with Culture::Invariant(), whatever culture the game chose.
//  - Every random draw goes through engine::Random (Global() or a seeded instance).
//  - Log lines are switched off as a whole by Log::SetEnabled(false); errors still print.
//  - A program fault that a release build shrugs off goes through DevError::Report, which only a
//    development build prints (and test programs fail on).
//  - A file written on request goes through WriteOutputFile, which only creates or replaces a
//    regular file.
//  - Nothing here throws; failures are return values and Log::Error lines.
#pragma once
#include "engine/platform/Application.h"
#include "engine/platform/Culture.h"
#include "engine/platform/DevError.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/Random.h"
