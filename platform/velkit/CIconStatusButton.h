// The status icon button; declared beside CIconPushButton.
#pragma once

#include "CIconPushButton.h"
