#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>

namespace platform {
class Registry;
}

namespace game {

// The menu's world board, where the host offers world boards: one board at a time (the
// day's challenge at 0, level n at n), its best runs a row each, and beside them the
// player's own best on this phone and place in the world. The host fetches a board when
// it is asked for (the view opening, another board chosen, Refresh); the rows are written
// again whenever something has come. Without world boards it shows nothing and asks
// nothing.
class WorldBoardView : public platform::Component {
  public:
    platform::Ref<platform::Text> title;  // "Level 3", "Daily 2026-12-25"
    platform::Ref<platform::Text> status; // the rows' caption: top ten, loading, no runs...
    platform::RefList<platform::Text> ranks;
    platform::RefList<platform::Text> names;
    platform::RefList<platform::Text> scores;
    platform::Ref<platform::Text> localBest;  // this phone's best of the level
    platform::Ref<platform::Text> playerRank; // the player's place on the board
    std::int32_t board = 1;                   // the board shown first
    platform::Color mineColor;                // the player's own row, where it is shown

    // Counted from 0 (the day's challenge) to the level count; others change nothing.
    void Show(std::int32_t which);
    void Next();
    void Previous();
    // Asks the host for the shown board again.
    void Refresh();

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    std::string BoardName() const;
    void Write();

    std::int32_t shown_ = 1;
    std::int64_t seen_ = -1; // the boards' revision last written
};

// The day's challenge: its button plays the day's level with the day's seed (the same
// run for every player that day), once the host has heard which they are. `caption`
// names the level, or says it is still waiting.
class DailyChallengeEntry : public platform::Component {
  public:
    platform::Ref<platform::Text> caption;
    platform::Ref<platform::Button> button;

    void Play();

    static void Register(platform::Registry& registry);

  protected:
    void OnStart() override { Write(); }
    void OnFrame() override { Write(); }

  private:
    void Write();

    std::int32_t level_ = 0;
};

} // namespace game
