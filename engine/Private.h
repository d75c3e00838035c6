#pragma once

// Every header of the engine's own stages includes this one. The window and numora-eval see the
// engine through engine/MathParser.h alone; only the engine, its tests and the fuzzer, which
// define NUMORA_ENGINE_PRIVATE, compile against the stages behind it.
#ifndef NUMORA_ENGINE_PRIVATE
#error "the engine's stages are private to it: include engine/MathParser.h"
#endif
