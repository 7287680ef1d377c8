#include "game/backend/KoProduct.h"

#include "engine/config/values/VoValue.h"

int32_t KoProduct::ReferencePrice() const { return VoClampToInt32(_confPrice->Value() * 100.0); }
