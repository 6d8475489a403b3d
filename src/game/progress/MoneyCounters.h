#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

// The ten process-wide currency counters. They live in the engine's long-lived state
// (Engine::LongLived<MoneyCounters>()), 0 when the process starts, and outlive scenes.
struct MoneyCounters {
    std::int32_t moneyGold = 0;
    std::int32_t moneyTurtle = 0;
    std::int32_t moneyCandy = 0;
    std::int32_t moneyLog = 0;
    std::int32_t moneyFeather = 0;
    std::int32_t moneyFish = 0;
    std::int32_t moneyDice = 0;
    std::int32_t moneyHorn = 0;
    std::int32_t moneyPowder = 0;
    std::int32_t moneyHell = 0;
};

// One row per currency, in counter order.
struct Currency {
    int index;
    std::string_view name;        // "Gold"
    std::string_view coinTag;     // "CoinGold"
    std::string_view storeKey;    // "MoneyGold"
    std::string_view counterName; // "moneyGold"
    std::int32_t MoneyCounters::*counter;
};

inline constexpr std::array<Currency, 10> kCurrencies{{
    {0, "Gold", "CoinGold", "MoneyGold", "moneyGold", &MoneyCounters::moneyGold},
    {1, "Turtle", "CoinTurtle", "MoneyTurtle", "moneyTurtle", &MoneyCounters::moneyTurtle},
    {2, "Candy", "CoinCandy", "MoneyCandy", "moneyCandy", &MoneyCounters::moneyCandy},
    {3, "Log", "CoinLog", "MoneyLog", "moneyLog", &MoneyCounters::moneyLog},
    {4, "Feather", "CoinFeather", "MoneyFeather", "moneyFeather", &MoneyCounters::moneyFeather},
    {5, "Fish", "CoinFish", "MoneyFish", "moneyFish", &MoneyCounters::moneyFish},
    {6, "Dice", "CoinDice", "MoneyDice", "moneyDice", &MoneyCounters::moneyDice},
    {7, "Horn", "CoinHorn", "MoneyHorn", "moneyHorn", &MoneyCounters::moneyHorn},
    {8, "Powder", "CoinPowder", "MoneyPowder", "moneyPowder", &MoneyCounters::moneyPowder},
    {9, "Hell", "CoinHell", "MoneyHell", "moneyHell", &MoneyCounters::moneyHell},
}};

// The currency whose coin tag this is, tested in counter order; nullptr for other tags.
inline const Currency* FindCurrencyByCoinTag(std::string_view tag) {
    for (const auto& c : kCurrencies)
        if (c.coinTag == tag) return &c;
    return nullptr;
}

} // namespace game
