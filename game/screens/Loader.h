// The loading screen: runs a screen's named load steps, one per frame.
#pragma once

#include "base/Renderable.h"

#include <deque>
#include <string>
#include <vector>

// The screen that owns the loader queues its steps; the loader owns the steps
// and deletes each once it has run. Times are seconds.
class Loader : public Renderable
{
public:
    class LoadStep
    {
    public:
        explicit LoadStep(const char* name) : m_name(name != nullptr ? name : "") {}
        virtual ~LoadStep() = default;

        // True when the step did its work; the loader does not look (a step
        // that fails must say so itself).
        virtual bool doLoad() = 0;

        const std::string& getName() const { return m_name; }

    private:
        std::string m_name;
    };

    template <typename Function> class LoadStepWithoutObject : public LoadStep
    {
    public:
        LoadStepWithoutObject(const char* name, Function function, void* argument)
            : LoadStep(name), m_function(function), m_argument(argument)
        {
        }
        bool doLoad() override { return m_function(m_argument); }

    private:
        Function m_function;
        void* m_argument;
    };

    template <typename Screen> class LoadStepWithObject : public LoadStep
    {
    public:
        using Member = bool (Screen::*)(void*);

        LoadStepWithObject(const char* name, Screen& screen, Member member, void* argument)
            : LoadStep(name), m_screen(screen), m_member(member), m_argument(argument)
        {
        }
        bool doLoad() override { return (m_screen.*m_member)(m_argument); }

    private:
        Screen& m_screen;
        Member m_member;
        void* m_argument;
    };

    Loader() = default;
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    // Steps still queued are deleted without running.
    ~Loader() override;

    void render(irr::video::IVideoDriver* driver) override;
    // Prepares the loading screen; a loader given no step afterwards is done at once.
    virtual void initialize();

    // Queues a step (the argument is passed through, not owned) and starts the
    // loading screen's minimum time again.
    void append(const char* name, bool (*function)(void*), void* argument);
    template <typename Screen>
    void append(const char* name, Screen* screen, bool (Screen::*member)(void*), void* argument)
    {
        queue(new LoadStepWithObject<Screen>(name, *screen, member, argument));
    }

    // Runs at most one step; true once every step has run and 5 s have passed
    // since the last was queued (at once when initialize was given none).
    bool update(float dt);

    std::size_t pendingSteps() const { return m_steps.size(); }
    float getElapsedTime() const { return m_elapsedTime; }
    // The hint shown while loading: text ids and a picture frame, each -1
    // when there is none.
    bool hasHint() const;
    int getHintText() const { return m_hintTextId; }
    int getHintTitle() const { return m_hintTitleId; }
    int getHintPictureFrame() const { return m_hintPictureFrame; }
    // The queued steps' names, next first.
    std::vector<std::string> stepNames() const;

private:
    void queue(LoadStep* step);

    std::deque<LoadStep*> m_steps;
    float m_elapsedTime = 0.0f;
    int m_hintTextId = -1;
    int m_hintTitleId = -1;
    int m_hintPictureFrame = -1;
};
