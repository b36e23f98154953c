// The game's sounds: every sound is an id that indexes the file-name table.
// Ids 0 to 4 are music, streamed from ".mis" files; 5 to 81 are effects and
// voice lines, played whole from memory.
#pragma once

#include "irrTypes.h"

inline constexpr irr::s32 kSoundCount = 82;
inline constexpr irr::s32 kFirstEffect = 5;
inline constexpr irr::s32 kLastMusic = 4;

inline constexpr irr::s32 kMusicLose = 1;
inline constexpr irr::s32 kMusicMenu = 2;
inline constexpr irr::s32 kMusicTitle = 3;
inline constexpr irr::s32 kMusicWin = 4;
inline constexpr irr::s32 kApplauseLoop = 30;

inline constexpr const char* SOUNDS_FILE_LIST[kSoundCount] = {
    // 0 to 4: music.
    "m_gamebegins.mis",
    "m_lose.mis",
    "m_menu.mis",
    "m_title.mis",
    "m_win.mis",
    // 5 to 19: the ball, the racket and the net.
    "sfx_bounce.wav",
    "sfx_bounce2.wav",
    "sfx_hit_1.wav",
    "sfx_hit_2.wav",
    "sfx_hit_h1.wav",
    "sfx_hit_h2.wav",
    "sfx_hit_h3.wav",
    "sfx_hit_lift.wav",
    "sfx_hit_net.wav",
    "sfx_hit_slice.wav",
    "sfx_hit_volley_1.wav",
    "sfx_hit_volley_2.wav",
    "sfx_serve_hard.wav",
    "sfx_serve_max.wav",
    "sfx_serve_med.wav",
    // 20 to 29: the players' voices.
    "vfx_female_angry1.wav",
    "vfx_female_angry2.wav",
    "vfx_female_grunt1.wav",
    "vfx_female_grunt2.wav",
    "vfx_female_grunt3.wav",
    "vfx_male_angry1.wav",
    "vfx_male_angry2.wav",
    "vfx_male_grunt1.wav",
    "vfx_male_grunt2.wav",
    "vfx_male_grunt3.wav",
    // 30 to 40: the crowd.
    "sfx_applause_loop.wav",
    "sfx_applause_normal.wav",
    "sfx_applause_normal_2.wav",
    "sfx_applause_whistling.wav",
    "sfx_crowd_cheering_1.wav",
    "sfx_crowd_cheering_2.wav",
    "sfx_crowd_dissapoint_clap_1.wav",
    "sfx_crowd_dissapoint_clap_2.wav",
    "sfx_crowd_excited.wav",
    "sfx_crowd_wooh_1.wav",
    "sfx_we_will_clap.wav",
    // 41 to 60: the umpire's calls and requests.
    "vfx_first_serve.wav",
    "vfx_foot_fault.wav",
    "vfx_long.wav",
    "vfx_net.wav",
    "vfx_new_balls.wav",
    "vfx_one_point_warning_for_player_1.wav",
    "vfx_out.wav",
    "vfx_player1_called_the_doctor_in.wav",
    "vfx_player1_forfeit_because_of_an_injury.wav",
    "vfx_please.wav",
    "vfx_please_no_flash_during_points.wav",
    "vfx_second_serve.wav",
    "vfx_take_your_seat_please.wav",
    "vfx_thanks_for_not_moving_during_the_points.wav",
    "vfx_thanks_for_switching_off_mobile_phones.wav",
    "vfx_thank_you.wav",
    "vfx_the_players_are_ready.wav",
    "vfx_tie_break.wav",
    "vfx_timeout.wav",
    "vfx_wide.wav",
    // 61 to 63: the menus.
    "sfx_menu_back.wav",
    "sfx_menu_confirm.wav",
    "sfx_menu_select.wav",
    // 64 to 81: the words of the umpire's score calls.
    "vfx_advantage.wav",
    "vfx_all.wav",
    "vfx_com.wav",
    "vfx_computer.wav",
    "vfx_deuce.wav",
    "vfx_draw.wav",
    "vfx_fault.wav",
    "vfx_fifteen.wav",
    "vfx_fourty.wav",
    "vfx_game.wav",
    "vfx_game_and_first_set.wav",
    "vfx_game_and_second_set.wav",
    "vfx_game_set_and_match.wav",
    "vfx_love.wav",
    "vfx_match.wav",
    "vfx_player1.wav",
    "vfx_set.wav",
    "vfx_thrity.wav",
};

// The effects a match preloads, in loading order; 64 stands twice and the
// second entry finds it loaded.
inline constexpr irr::s32 kBufferSfxCount = 54;
inline constexpr irr::s32 SFX_BUFFER_ID[kBufferSfxCount] = {
    5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 19, 18, 38, 39, 44, 45,
    47, 41, 52, 64, 65, 70, 68, 77, 71, 81, 72, 64, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 50, 56, 57, 66, 79, 73, 80, 76, 36, 37, 30, 31, 32, 33};
