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

template <typename P>
std::unique_ptr<MenuPage> Make(MenuScreen* owner) {
    return std::make_unique<P>(owner);
}

using PageMaker = std::unique_ptr<MenuPage> (*)(MenuScreen*);

// Ids 1 to 12.
constexpr PageMaker kPages[] = {
        Make<MainMenuPage>, Make<ConfigurationPage>,   Make<AboutPage>,   Make<QuitConfirmPage>,
        Make<SoundPage>,    Make<VideoPage>,           Make<MousePage>,   Make<ControlsPage>,
        Make<RendererPage>, Make<StartSimulationPage>, Make<GoodbyePage>, Make<BspFileListPage>,
};

} // namespace

std::unique_ptr<MenuPage> MakeMenuPage(uint32_t id, MenuScreen* owner) {
    if (id < 1 || id > std::size(kPages)) return nullptr;
    return kPages[id - 1](owner);
}
