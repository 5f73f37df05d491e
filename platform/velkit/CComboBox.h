// The combo box; declared beside CBaseComboBox.
#pragma once

#include "CBaseComboBox.h"
