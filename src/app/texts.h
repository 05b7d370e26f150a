// The program's own texts, shown to the user exactly as they stand, one header per concern.
#pragma once

#include "app/texts/files.h"
#include "app/texts/items.h"
#include "app/texts/reasons.h"
#include "app/texts/settings.h"
#include "app/texts/start.h"
#include "app/texts/tk_start.h"
#include "app/texts/window.h"
