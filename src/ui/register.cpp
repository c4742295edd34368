#include "ui/register.h"

#include "ui/InGameGUI.h"

namespace ui {

void register_types() { engine::types().add<InGameGUI>(); }

} // namespace ui
