#include "game/menus/MainMenu.h"

#include "platform/core/Engine.h"
#include "platform/core/Numeric.h"

namespace game {

void MainMenu::LoadLevel(int number) {
    engine().LoadScene("Level" + platform::FormatInt(number));
}

void MainMenu::Level1() {
    LoadLevel(1);
}
void MainMenu::Level2() {
    LoadLevel(2);
}
void MainMenu::Level3() {
    LoadLevel(3);
}
void MainMenu::Level4() {
    LoadLevel(4);
}
void MainMenu::Level5() {
    LoadLevel(5);
}
void MainMenu::Level6() {
    LoadLevel(6);
}
void MainMenu::Level7() {
    LoadLevel(7);
}
void MainMenu::Level8() {
    LoadLevel(8);
}
void MainMenu::Level9() {
    LoadLevel(9);
}
void MainMenu::Level10() {
    LoadLevel(10);
}

void MainMenu::QuitGame() {
    engine().Quit();
}

void MainMenu::Register(platform::Registry& registry) {
    registry.Add<MainMenu>("MainMenu")
        .op("Level1", &MainMenu::Level1)
        .op("Level2", &MainMenu::Level2)
        .op("Level3", &MainMenu::Level3)
        .op("Level4", &MainMenu::Level4)
        .op("Level5", &MainMenu::Level5)
        .op("Level6", &MainMenu::Level6)
        .op("Level7", &MainMenu::Level7)
        .op("Level8", &MainMenu::Level8)
        .op("Level9", &MainMenu::Level9)
        .op("Level10", &MainMenu::Level10)
        .op("QuitGame", &MainMenu::QuitGame);
}

} // namespace game
