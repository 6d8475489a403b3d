#include "run/RunComponents.h"

#include "platform/Registry.h"
#include "run/Coin.h"
#include "run/CoinFalse.h"
#include "run/CoinLast.h"
#include "run/End.h"
#include "run/Enemy.h"
#include "run/EnemyLast.h"
#include "run/Ground.h"
#include "run/PlayerController.h"
#include "run/PlayerMenu.h"
#include "run/Score.h"
#include "run/Timer.h"

namespace game {

void RegisterRunComponents(platform::Registry& registry) {
    PlayerController::Register(registry);
    PlayerMenu::Register(registry);
    Enemy::Register(registry);
    EnemyLast::Register(registry);
    Coin::Register(registry);
    CoinLast::Register(registry);
    CoinFalse::Register(registry);
    Score::Register(registry);
    Timer::Register(registry);
    Ground::Register(registry);
    End::Register(registry);
}

} // namespace game
