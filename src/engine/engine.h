#pragma once
// The engine core in one include: objects, components, registration tables, messages, routines,
// time, random numbers and the log.

#include "engine/component.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "engine/world.h"
