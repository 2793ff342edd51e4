// The page classes by id.
#include "menu/EndPages.h"
#include "menu/MenuPage.h"
#include "menu/PlainPages.h"

namespace {

template <typename P>
std::unique_ptr<MenuPage> Make(MenuScreen* owner) {
    return std::make_unique<P>(owner);
}

using PageMaker = std::unique_ptr<MenuPage> (*)(MenuScreen*);

// Ids 1 to 12; the option pages (5 to 9) are not built yet and stay on
// the configuration page.
constexpr PageMaker kPages[] = {
        Make<MainMenuPage>,      Make<ConfigurationPage>,   Make<AboutPage>,         Make<QuitConfirmPage>,
        Make<ConfigurationPage>, Make<ConfigurationPage>,   Make<ConfigurationPage>, Make<ConfigurationPage>,
        Make<ConfigurationPage>, Make<StartSimulationPage>, Make<GoodbyePage>,       Make<BspFileListPage>,
};

} // namespace

std::unique_ptr<MenuPage> MakeMenuPage(uint32_t id, MenuScreen* owner) {
    if (id < 1 || id > std::size(kPages)) return nullptr;
    return kPages[id - 1](owner);
}
