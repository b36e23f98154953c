// The court of the coming match: the seven courts on a wheel, the one in
// front described below it (country, city, surface, climate and capacity),
// and the court index handed on to the match.
#pragma once

#include "WheelScreen.h"

#include "ui/UTF16String.h"

class MultiplayerSetupLink;

class court_select : public WheelScreen
{
public:
    enum Widgets
    {
        Widget_WheelChoice = 0,
        Widget_info = 1,
        Widget_AutoRoll = 2,
        Widget_ContainNumText = 4,
        Widget_title = 5,
        Widget_back = 6,
        Widget_ok = 7,
        Widget_count = 8
    };

    static constexpr int kCourts = 7;
    static constexpr float kDegreesPerCourt = 360.0f / kCourts;
    static constexpr float kSpinSpeed = 2.5f;
    static constexpr int kFirstCourt = 4;

    // Text ids of "STR_Menu_FULL", frames of the court sheet (sheet::kSelection2)
    // and of the interface sheet (sheet::kInterface1), by court.
    static constexpr int Select_Court_FrameID[kCourts] = {65, 67, 71, 75, 73, 77, 79};
    static constexpr int Unselect_Court_FrameID[kCourts] = {66, 68, 72, 76, 74, 78, 80};
    static constexpr int CountryFrameID[kCourts] = {16, 29, 13, 31, 9, 11, 21};
    static constexpr int CountryTextID[kCourts] = {73, 64, 76, 70, 67, 61, 79};
    // The city's text stands just before its country's.
    static constexpr int CityTextID[kCourts] = {72, 63, 75, 69, 66, 60, 78};
    static constexpr int ATT0_FrameID[kCourts] = {117, 119, 117, 118, 118, 119, 119};
    static constexpr int ATT0_TextID[kCourts] = {214, 213, 214, 212, 212, 213, 213};
    static constexpr int ATT1_FrameID[kCourts] = {120, 120, 120, 120, 120, 120, 120};
    static constexpr int ATT1_TextID[kCourts] = {533, 533, 533, 533, 533, 533, 533};
    static constexpr int ATT2_FrameID[kCourts] = {122, 121, 122, 122, 122, 122, 122};
    static constexpr int ATT2_TextID[kCourts] = {532, 531, 532, 532, 532, 532, 532};
    static constexpr int ContainNum[kCourts] = {12000, 11000, 15000, 12000, 12000, 18000, 8000};

    // link: the multiplayer menu whose session is set up, or null.
    explicit court_select(MultiplayerSetupLink* link = nullptr);
    ~court_select() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    bool _m_quit(const Event& event) override;
    // Shows the current court in the information panel.
    bool OnBeginShow() override;
    static bool _info_begin_show();

    int currentCourt() const { return m_front; }
    int targetCourt() const { return m_spin.target; }
    MultiplayerSetupLink* link() const { return m_link; }

    // The capacity line of a court: its label, a line break and the number
    // in the current language's format.
    static UTF16String capacityText(int court);

    static inline court_select* s_instance = nullptr;

private:
    void buildInfo();
    void buildWheel();

    MultiplayerSetupLink* m_link;
};
