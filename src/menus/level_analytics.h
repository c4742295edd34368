#pragma once
// Level progress reported to the analytics sink: the first start of each level in order, the first
// clear of the newest unlocked level and the failures on the first five levels. Every event name
// begins with the cross-promotion client's account name, so the events of the publisher's games can
// be told apart; without the client (no "ads_obj" object) nothing is sent and no counter moves.
//
//   <account>_Level_Start      level_number    the stored "level_start_count"
//   <account>_Level_Complete   level_number    the level cleared
//   <account>_Level_no_<L>     _Fail_count_is  the failures of level L before this one

#include "engine/engine.h"

namespace ads {
class Get_Data_From_Server;
}

namespace menus {

/// In the match scene: reports the level's start on the first frame when it is the next level in order.
class level_Start_analytics : public engine::Component {
public:
  engine::Ref<ads::Get_Data_From_Server> server_script;

  void on_start() override;

  static void describe(engine::TypeBuilder<level_Start_analytics>& t);
};

/// On the success panel: the display calls `push_level_complete_data` when the newest level was cleared.
class level_complete_analytics : public engine::Component {
public:
  engine::Ref<ads::Get_Data_From_Server> server_script;

  void on_start() override;
  void push_level_complete_data(int level_no);

  static void describe(engine::TypeBuilder<level_complete_analytics>& t);
};

/// On the failure panel: reports the failure when the panel first shows.
class Level_Fail_Analytics : public engine::Component {
public:
  engine::Ref<ads::Get_Data_From_Server> server_script;

  void on_start() override;

  static void describe(engine::TypeBuilder<Level_Fail_Analytics>& t);
};

} // namespace menus
