// The players' and the courts' countries as the player reads them: the
// flag frame names a country of the country table, and the country text
// beside it (and the court's city) is that country's, in English.
#include "TestSupport.h"
#include "match/PlayerRoster.h"
#include "mpmenu/MenuTables.h"
#include "screens/court_select.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace
{

// The English "STR_Menu_FULL" table, by text id.
std::map<int, std::string> englishMenuTexts()
{
    std::map<int, std::string> texts;
    std::istringstream in(testsupport::readTextFile(testsupport::sourceDir() / "data" / "strings" /
                                                    "STR_Menu_FULL.EN.txt"));
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t tab = line.find('\t');
        if (!line.empty() && line[0] != '#' && tab != std::string::npos)
            texts[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return texts;
}

// The English name of each country code the roster and the courts use.
const std::map<std::string, std::string> kEnglishName = {
    {"AR", "Argentina"}, {"AU", "Australia"}, {"CH", "Switzerland"},   {"DE", "Germany"},
    {"ES", "Spain"},     {"FR", "France"},    {"GB", "Great Britain"}, {"HR", "Croatia"},
    {"RU", "Russia"},    {"SE", "Sweden"},    {"US", "United States"},
};

std::string countryOfFrame(int frame)
{
    const char* code = mpmenu::getCountry(frame);
    const auto it = kEnglishName.find(code);
    return it == kEnglishName.end() ? std::string("(no name for ") + code + ")" : it->second;
}

TEST(CountryTexts, EachPlayersCountryTextNamesTheCountryOfHisFlag)
{
    const std::map<int, std::string> texts = englishMenuTexts();
    for (int slot = 0; slot < roster::kPlayers; ++slot)
    {
        const int flag = roster::kFlagFrame[slot];
        ASSERT_LT(flag, mpmenu::kNoCountry) << "slot " << slot;
        EXPECT_EQ(texts.at(roster::kCountryText[slot]), countryOfFrame(flag))
            << "slot " << slot << ", flag frame " << flag;
    }
}

TEST(CountryTexts, EachCourtsCountryTextNamesTheCountryOfItsFlag)
{
    const std::map<int, std::string> texts = englishMenuTexts();
    // A city in the court's country, as the court's caption shows it.
    const std::map<std::string, std::string> kCity = {
        {"GB", "London"}, {"AU", "Melbourne"}, {"DE", "Berlin"},    {"AR", "Buenos Aires"},
        {"FR", "Paris"},  {"US", "New York"},  {"SE", "Stockholm"},
    };
    for (int court = 0; court < court_select::kCourts; ++court)
    {
        const int flag = court_select::CountryFrameID[court];
        const std::string country = countryOfFrame(flag);
        EXPECT_EQ(texts.at(court_select::CountryTextID[court]), country) << "court " << court;
        EXPECT_EQ(texts.at(court_select::CityTextID[court]), kCity.at(mpmenu::getCountry(flag)))
            << "court " << court;
    }
}

// The grass court of the first index is the British one.
TEST(CountryTexts, TheBritishCourtIsTheGrassCourt)
{
    const std::string courts =
        testsupport::readTextFile(testsupport::sourceDir() / "data" / "match" / "courts.json");
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(courts, m, std::regex(R"re("index": 0,[\s\S]*?"surface": "(\w+)")re")));
    EXPECT_EQ(m[1], "grass");
    EXPECT_STREQ(mpmenu::getCountry(court_select::CountryFrameID[0]), "GB");
}

} // namespace
