# The data bundle as the build lays it beside the programs, named once: the
# bundle's build checks that every entry is there and the install copies
# exactly these into share/tennis/ (a file left off would be a game without
# its music or settings once installed).
set(TENNIS_BUNDLE_FILES
    # tennis-data bundle: the archives, the music and the online settings
    Actor.pak a2d.pak playfield.pak scripted_data.pak sprites.pak strings.pak texture.pak
    m_gamebegins.mis m_lose.mis m_menu.mis m_title.mis m_win.mis oconf.bar
    # tennis-data promo: the promotion module's files
    strings.bar ZELConfig zeldata textures window badge.png)
set(TENNIS_BUNDLE_FOLDERS
    # tennis-data icons, the copied fonts, and the catalogue tennis-server serves
    icons fonts promo-catalogue)
set(TENNIS_BUNDLE_ENTRIES ${TENNIS_BUNDLE_FILES} ${TENNIS_BUNDLE_FOLDERS})
