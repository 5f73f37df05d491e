// The check menu; declared beside CMenu.
#pragma once

#include "CMenu.h"
