#include "ads/register.h"

#include "ads/Get_Data_From_Server.h"

namespace ads {

void register_types() {
  engine::types().add<Get_Data_From_Server>();
}

} // namespace ads
