// The accent button; declared beside CPushButton.
#pragma once

#include "CPushButton.h"
