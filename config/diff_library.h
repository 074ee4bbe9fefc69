// dtl, the diff library (header only): the line differences Show Changes
// lists and the flag differences the patching save makes. Every file that
// uses it includes it through here.
#pragma once

#include <dtl/dtl.hpp>
