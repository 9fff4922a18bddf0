// Where this clone and its build are. The answers are compiled into one generated file per
// program, so every other test source is the same in any clone and the compiler cache serves it.
#pragma once

const char* TilefallSourceDir();
const char* TilefallBinaryDir();

#define TILEFALL_SOURCE_DIR TilefallSourceDir()
#define TILEFALL_BINARY_DIR TilefallBinaryDir()
