// The first-run report: one request to the redirect server per run, naming
// this game, the device and the date of the first report, sent from its own
// thread; the answer is not looked at.
#pragma once

#include <string>

class ZELSendInfo
{
public:
    // Builds the report and sends it once per run; later calls do nothing.
    void ZELSendGameInfo(int language, const char* gameVersion);
    // The report's URL, writing "dateI" when it is missing.
    static std::string reportUrl(int language, const char* gameVersion);
    // The install date: "dateI" of the writable folder, else now as
    // "yyyy-MM-dd_HH:mm:ss", then kept there.
    static std::string installDate();
    // Lets a later call send again (tests run several "runs" in one process).
    static void allowAnotherReport();
};

class ZELInfoSender
{
public:
    static ZELInfoSender* initWithLink(std::string link);
    // Fetches the link, ignoring the answer, then deletes the sender.
    void sendInfo();
    const std::string& getLink() const { return linkToSend; }

private:
    explicit ZELInfoSender(std::string link) : linkToSend(std::move(link)) {}
    std::string linkToSend;
};

// The buy and video links of an advertised game, with "&spec_cat=" and the
// category appended when it is not empty.
std::string buyLinkFor(const char* gameCode, const std::string& category);
std::string videoLinkFor(const char* gameCode, const std::string& category);
