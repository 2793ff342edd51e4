// The page classes by id.
#include "menu/ControlsPage.h"
#include "menu/EndPages.h"
#include "menu/MenuPage.h"
#include "menu/MousePage.h"
#include "menu/PlainPages.h"
#include "menu/RendererPage.h"
#include "menu/SoundPage.h"
#include "menu/VideoPage.h"

namespace {

// One instance per page class gives the table a plain function pointer for each page.
template <typename P>
std::unique_ptr<MenuPage> Make(MenuScreen* owner) {
    return std::make_unique<P>(owner);
}

using PageMaker = std::unique_ptr<MenuPage> (*)(MenuScreen*);

struct PageRow {
    MenuPageId id;
    PageMaker make;
};

// Searched linearly by MakeMenuPage, so the first row with an id wins.
constexpr PageRow kPages[] = {
        {PAGE_MAIN, Make<MainMenuPage>},     {PAGE_CONFIGURATION, Make<ConfigurationPage>},
        {PAGE_ABOUT, Make<AboutPage>},       {PAGE_QUIT_CONFIRM, Make<QuitConfirmPage>},
        {PAGE_SOUND, Make<SoundPage>},       {PAGE_VIDEO, Make<VideoPage>},
        {PAGE_MOUSE, Make<MousePage>},       {PAGE_CONTROLS, Make<ControlsPage>},
        {PAGE_RENDERER, Make<RendererPage>}, {PAGE_START_SIMULATION, Make<StartSimulationPage>},
        {PAGE_GOODBYE, Make<GoodbyePage>},   {PAGE_FILE_LIST, Make<BspFileListPage>},
};

} // namespace

// Returns nullptr for an id with no row.
std::unique_ptr<MenuPage> MakeMenuPage(uint32_t id, MenuScreen* owner) {
    for (const PageRow& row : kPages)
        if (row.id == id) return row.make(owner);
    return nullptr;
}
