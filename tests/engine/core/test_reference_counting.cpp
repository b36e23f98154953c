/*
 * Verifies the lifetime rules of reference-counted objects and the pairing of hinted allocation
 * with ordinary release. Tracked writes to a bool outside itself and logs to the shared events
 * vector, so a test can inspect the order of destruction after the object has gone. A test that
 * compares the log must clear it first, because other Tracked objects append to it too.
 */
#include "IReferenceCounted.h"
#include "irrMemory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace irr;

namespace
{

std::vector<std::string> events;

class Tracked : public virtual IReferenceCounted
{
public:
    explicit Tracked(bool* alive) : Alive(alive) { *Alive = true; }
    ~Tracked() override
    {
        events.push_back("destructor");
        *Alive = false;
    }

protected:
    void onDelete() override
    {
        // The whole object is still intact here.
        events.push_back(*Alive ? "onDelete while alive" : "onDelete after death");
    }

private:
    // The bool must outlive the object, since the destructor writes through this pointer.
    bool* Alive;
};

TEST(ReferenceCounting, LastDropCallsOnDeleteThenDestroys)
{
    events.clear();
    bool alive = false;
    Tracked* object = new (EMH_DEFAULT) Tracked(&alive);
    EXPECT_EQ(object->getReferenceCount(), 1);
    object->grab();
    EXPECT_EQ(object->getReferenceCount(), 2);
    EXPECT_FALSE(object->drop());
    EXPECT_TRUE(alive);
    // The count goes from 1 to 0, so drop returns true and the pointer dangles from here on.
    EXPECT_TRUE(object->drop());
    EXPECT_FALSE(alive);
    EXPECT_EQ(events, (std::vector<std::string>{"onDelete while alive", "destructor"}));
}

TEST(ReferenceCounting, CopyStartsItsOwnCount)
{
    bool aliveA = false;
    Tracked a(&aliveA);
    a.grab();
    // The count of a is 2 here, and carrying it over would give b a reference that nobody holds.
    const Tracked b(a);
    EXPECT_EQ(b.getReferenceCount(), 1);
    EXPECT_EQ(b.getDebugName(), nullptr);
}

struct Throwing
{
    Throwing() { throw std::runtime_error("constructor failed"); }
};

TEST(HintedAllocation, PairsWithTheOrdinaryRelease)
{
    // Scalar, array and container storage: each goes back through the
    // ordinary release. AddressSanitizer reports any mismatch.
    int* value = new (EMH_DEFAULT) int(7);
    EXPECT_EQ(*value, 7);
    delete value;

    std::string* texts = new (EMH_DEFAULT) std::string[3];
    texts[2] = "a text long enough to need storage of its own";
    delete[] texts;

    void* raw = IrrAlloc(64, EMH_DEFAULT);
    ASSERT_NE(raw, nullptr);
    IrrFree(raw);
    ::operator delete(IrrAlloc(16, EMH_DEFAULT));
    IrrFree(nullptr);

    // When a constructor throws, the language calls the operator delete that matches the hinted
    // new; without a match the storage would leak.
    EXPECT_THROW(new (EMH_DEFAULT) Throwing, std::runtime_error);
    EXPECT_THROW(new (EMH_DEFAULT) Throwing[2], std::runtime_error);
}

} // namespace
