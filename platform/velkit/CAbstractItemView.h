// The item view base; declared with CTableView.
#pragma once

#include "CTableView.h"
