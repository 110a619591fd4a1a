// The astronomy layer's premises are in astro/Premises.h; this name is kept
// for the sources that still include it.
#pragma once

#include "astro/Premises.h"
