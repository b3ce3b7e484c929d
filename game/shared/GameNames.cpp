#include "game/shared/GameNames.h"
