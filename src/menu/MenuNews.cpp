// The main menu's other actions: news, credits, scores and privacy. The news screen and the
// credits scroll are stand-ins for now (a Back button; the credits lead straight back to
// the main menu); the scores and privacy dialogs are complete.

#include "engine/Director.h"
#include "engine/Menu.h"
#include "menu/MenuScene.h"

using namespace eng;

void MenuScene::NewsTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    const NewsSource& news = News();
    if (!news.itemCount || news.itemCount() <= 0) {
        OpenDialog(kAlertNone, "News!", "No news at the moment, please check back later!", "Ok");
        return;
    }
    MoveMainMenuOut();
    ChangeScreen(kToNews, 0.65f);
}

void MenuScene::MoveNewsMenuIn() {
    AddPlaceholderScreen(&MenuScene::NewsBackTapped, false);
}

void MenuScene::UpdateNewsImage() {}

void MenuScene::NewsNextTapped(Ref*) {}

void MenuScene::NewsPreviousTapped(Ref*) {}

void MenuScene::NewsDownloadTapped(Ref*) {}

void MenuScene::NewsBackTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    MoveNewsMenuOut();
    ChangeScreen(kNewsToMain, 0.65f);
}

void MenuScene::MoveNewsMenuOut() {
    MovePlaceholderScreenOut();
}

void MenuScene::CreditsTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    MoveMainMenuOut();
    ChangeScreen(kToCredits, 0.65f);
}

void MenuScene::ScrollCredits() {
    MoveMainMenuIn();
}

void MenuScene::CreditsScrollCompleted(Node*) {
    introState = 2;
    MoveMainMenuIn();
}

void MenuScene::ScoreTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    OpenDialog(kAlertScores, "GameCenter!",
               "Please select the view you would like to see :", "Leaderboards", "Achievements");
}

void MenuScene::MoreTapped(Ref*) {
    if (leaving || IsMenuLocked()) return;
    PlayClick();
    OpenDialog(kAlertPrivacy, "More Games!",
               "This will take you to AppStore to show our other addictive games. Would you "
               "like to proceed?",
               "Yes", "No");
}
