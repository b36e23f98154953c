// The engine containers against the standard ones on 100 000 elements.
#include "irrArray.h"
#include "irrMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

using namespace irr;

namespace
{

// The keys run from 0 to 299997 in steps of 3, so the largest value and the sort indices fit s32,
// while sums over all elements do not.
constexpr s32 ElementCount = 100000;

// The vector is built on the first call and then shared by reference, so that call must stay
// outside the timed loops. The callers fetch the keys before their loop for this reason.
const std::vector<s32>& shuffledKeys()
{
    static const std::vector<s32> keys = []
    {
        std::vector<s32> values(ElementCount);
        for (s32 i = 0; i < ElementCount; ++i)
            values[static_cast<std::size_t>(i)] = i * 3;
        // The fixed seed repeats the same order on every run with a given standard library, which
        // keeps runs comparable.
        std::shuffle(values.begin(), values.end(), std::mt19937(42));
        return values;
    }();
    return keys;
}

void ArrayPushBack(benchmark::State& state)
{
    for (auto _ : state)
    {
        core::array<s32> values;
        for (s32 i = 0; i < ElementCount; ++i)
            values.push_back(i);
        // Without this use of the result the compiler could drop the whole filling loop as dead
        // code.
        benchmark::DoNotOptimize(values.pointer());
    }
}
BENCHMARK(ArrayPushBack);

void VectorPushBack(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<s32> values;
        for (s32 i = 0; i < ElementCount; ++i)
            values.push_back(i);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(VectorPushBack);

void ArraySort(benchmark::State& state)
{
    const std::vector<s32>& keys = shuffledKeys();
    for (auto _ : state)
    {
        // Sorting needs unsorted input in each round, so the refill happens with the clock
        // stopped.
        state.PauseTiming();
        core::array<s32> values;
        // Reserving the full size first avoids repeated growth during the refill.
        values.reallocate(ElementCount);
        for (s32 key : keys)
            values.push_back(key);
        state.ResumeTiming();
        values.sort();
        benchmark::DoNotOptimize(values.pointer());
    }
}
BENCHMARK(ArraySort);

void VectorSort(benchmark::State& state)
{
    const std::vector<s32>& keys = shuffledKeys();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<s32> values(keys);
        state.ResumeTiming();
        std::sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(VectorSort);

void ArrayBinarySearch(benchmark::State& state)
{
    const std::vector<s32>& keys = shuffledKeys();
    core::array<s32> values;
    for (s32 key : keys)
        values.push_back(key);
    // A search on an unsorted array sorts it first, so sorting here keeps that cost out of the
    // measurement.
    values.sort();
    for (auto _ : state)
    {
        // The found indices 0 to 99999 add up to 4999950000, which is past 32 bits.
        s64 found = 0;
        for (s32 key : keys)
            found += values.binary_search(key);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ArrayBinarySearch);

void VectorBinarySearch(benchmark::State& state)
{
    const std::vector<s32>& keys = shuffledKeys();
    std::vector<s32> values(keys);
    std::sort(values.begin(), values.end());
    for (auto _ : state)
    {
        s64 found = 0;
        for (s32 key : keys)
        {
            const auto it = std::lower_bound(values.begin(), values.end(), key);
            // lower_bound returns a position even for a missing key, so the equality test is
            // needed to yield -1 as the array's search does.
            found += (it != values.end() && *it == key) ? it - values.begin() : -1;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(VectorBinarySearch);

void MapInsert(benchmark::State& state)
{
    const std::vector<s32>& keys = shuffledKeys();
    for (auto _ : state)
    {
        // The map lives inside the loop body, so its destruction is timed together with the
        // inserts.
        core::map<s32, s32> map;
        for (s32 key : keys)
            map.insert(key, key);
        benchmark::DoNotOptimize(map.getRoot());
    }
}
BENCHMARK(MapInsert);

void StdMapInsert(benchmark::State& state)
{
    const std::vector<s32>& keys = shuffledKeys();
    for (auto _ : state)
    {
        std::map<s32, s32> map;
        for (s32 key : keys)
            map.emplace(key, key);
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(StdMapInsert);

void MapFind(benchmark::State& state)
{
    const std::vector<s32>& keys = shuffledKeys();
    core::map<s32, s32> map;
    for (s32 key : keys)
        map.insert(key, key);
    for (auto _ : state)
    {
        s64 sum = 0;
        // The result is used without a null check because the same keys were all inserted above.
        for (s32 key : keys)
            sum += map.find(key)->getValue();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(MapFind);

void StdMapFind(benchmark::State& state)
{
    const std::vector<s32>& keys = shuffledKeys();
    std::map<s32, s32> map;
    for (s32 key : keys)
        map.emplace(key, key);
    for (auto _ : state)
    {
        // The values add up to 14999850000, hence the 64-bit sum.
        s64 sum = 0;
        for (s32 key : keys)
            sum += map.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(StdMapFind);

} // namespace
