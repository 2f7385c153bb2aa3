#pragma once

#include <QString>

// The class registry itself is part of the decoder plug-in kit, which
// plug-ins build against without this layer.
#include "decoder_kit/decoder_registration.h"

namespace zelk {

// The file name ending of loadable libraries here, without the dot.
QString LibrarySuffix();

}  // namespace zelk
