#include "os/Accelerators.h"

namespace os {
namespace {

constexpr uint8_t V = kAccelVirtKey;
constexpr uint8_t S = kAccelShift;
constexpr uint8_t C = kAccelCtrl;
constexpr uint8_t A = kAccelAlt;
constexpr uint8_t CA = kAccelCtrl | kAccelAlt;

constexpr AccelEntry kMenu[] = {
    {V | A, 'Q', 40001}, {V, VK_UP, 40002}, {V, VK_DOWN, 40003}, {V | CA, 'F', 40005},
    {V, VK_F4, 40006}, {V, VK_NEXT, 40009}, {V, VK_PRIOR, 40010},
};

constexpr AccelEntry kLevel[] = {
    {V, 'P', 40004}, {V | CA, 'F', 40005}, {V, VK_F4, 40006}, {V | CA, 'A', 40011},
    {V, VK_F5, 40012}, {V, VK_F6, 40013}, {V, VK_F10, 40014}, {V, VK_F9, 40015},
    {0, '`', 40016}, {V | CA, '1', 40017}, {V | CA, '2', 40018}, {V, VK_F3, 40019},
    {V, VK_F8, 40024}, {A, '+', 40025}, {A, '-', 40026}, {V, VK_F1, 40027},
    {V, '1', 40030}, {V, '2', 40031}, {V, '3', 40032}, {V, '4', 40033}, {V, '5', 40034},
    {V, '6', 40035}, {V, '7', 40036}, {V, '8', 40037}, {V, '9', 40038}, {V, '0', 40039},
    {0, '-', 40040}, {0, '=', 40041}, {V, VK_BACK, 40042}, {V | A, 'R', 40052},
    {V | C, VK_ADD, 40053}, {V | C, VK_SUBTRACT, 40054}, {V | A, 'I', 40055},
    {V | CA, 'B', 40056}, {V | CA, 'D', 40057},
    {V | C, 'T', 40075}, {V | CA, 'T', 40058}, {V | CA, 'T', 40076},
    {V | CA, 'X', 40059}, {V | CA, 'L', 40060}, {V | CA, 'M', 40061}, {V | CA, 'V', 40062},
    {V | CA, 'P', 40063}, {V | CA, 'I', 40064}, {V | CA, 'J', 40065}, {V | CA, 'S', 40066},
    {V | C, 'R', 40070}, {V | A, VK_INSERT, 40071}, {V | A, VK_DELETE, 40072},
    {V | A, VK_HOME, 40073}, {V | A, VK_END, 40074},
};

constexpr AccelEntry kDialog[] = {
    {V, VK_F4, 40006}, {V, VK_TAB, 40007}, {V | S, VK_TAB, 40008}, {V | C, 'E', 40020},
    {V, VK_UP, 40021}, {V, VK_DOWN, 40022}, {0, '`', 40023}, {V | A, VK_SPACE, 40028},
};

constexpr AccelEntry kRecorder[] = {
    {V, VK_F4, 40006}, {V | CA, 'A', 40011}, {V, VK_F5, 40012}, {V, VK_F10, 40014},
    {V, VK_F9, 40015}, {V, VK_F11, 40017}, {V, VK_F12, 40018}, {V, VK_F3, 40019},
    {V, VK_F8, 40024}, {A, '+', 40025}, {A, '-', 40026}, {V, VK_F1, 40027},
    {V, '1', 40030}, {V, '2', 40031}, {V, '3', 40032}, {V, '4', 40033}, {V, '5', 40034},
    {V, '6', 40035}, {V, '7', 40036}, {V, '8', 40037}, {V, '9', 40038}, {V, '0', 40039},
    {0, '-', 40040}, {0, '=', 40041}, {V, VK_BACK, 40042},
    {V, 'R', 40043}, {V, 'P', 40044}, {V, VK_SPACE, 40045}, {V, 'S', 40046}, {V, 'C', 40047},
    {V, 'B', 40048}, {V, 'F', 40049}, {V, 'L', 40050}, {V, 'I', 40051}, {V | A, 'R', 40052},
};

template <size_t N>
constexpr AcceleratorTable Table(int id, const AccelEntry (&entries)[N])
{
    return {id, entries, N};
}

constexpr AcceleratorTable kTables[] = {
    Table(kAccelMenu, kMenu), Table(kAccelLevel, kLevel),
    Table(kAccelDialog, kDialog), Table(kAccelRecorder, kRecorder),
};

uint8_t ModifierFlags(uint32_t modifiers)
{
    return static_cast<uint8_t>(((modifiers & kModShift) ? kAccelShift : 0) |
                                ((modifiers & kModCtrl) ? kAccelCtrl : 0) |
                                ((modifiers & kModAlt) ? kAccelAlt : 0));
}

bool Matches(const AccelEntry& entry, const WindowMessage& msg)
{
    if (entry.flags & kAccelVirtKey) {
        if (msg.id != Msg::KeyDown && msg.id != Msg::SysKeyDown)
            return false;
        const uint8_t wanted = entry.flags & (kAccelShift | kAccelCtrl | kAccelAlt);
        return msg.wParam == entry.key && ModifierFlags(msg.modifiers) == wanted;
    }
    const Msg wantedId = (entry.flags & kAccelAlt) ? Msg::SysChar : Msg::Char;
    return msg.id == wantedId && msg.wParam == entry.key;
}

} // namespace

const AcceleratorTable* FindAcceleratorTable(int id)
{
    for (const AcceleratorTable& table : kTables) {
        if (table.id == id)
            return &table;
    }
    return nullptr;
}

uint16_t MatchAccelerator(const AcceleratorTable& table, const WindowMessage& msg)
{
    for (size_t i = 0; i < table.count; ++i) {
        if (Matches(table.entries[i], msg))
            return table.entries[i].command;
    }
    return 0;
}

} // namespace os
