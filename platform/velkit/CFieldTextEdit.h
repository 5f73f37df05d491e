// The field text edit; declared beside CTextEdit.
#pragma once

#include "CTextEdit.h"
