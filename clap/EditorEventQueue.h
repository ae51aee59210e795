// Parameter gestures and values from the editor, on their way to the host's output events: the
// editor's thread pushes, process or flush pops. One writer, one reader, no lock, no allocation.
#pragma once

#include <atomic>
#include <cstdint>

namespace clapplugin {

struct EditorEvent {
    enum class Kind : uint8_t { begin, value, end };
    Kind kind;
    uint32_t id;
    double value;  // plain value, for Kind::value
};

class EditorEventQueue {
public:
    // False when full: the host has not called process or flush for a long time.
    bool push(const EditorEvent& event)
    {
        const uint32_t tail = writeAt.load(std::memory_order_relaxed);
        if (tail - readAt.load(std::memory_order_acquire) >= kCapacity)
            return false;
        slots[tail % kCapacity] = event;
        writeAt.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Looks at the oldest event without taking it.
    bool peek(EditorEvent& event) const
    {
        const uint32_t head = readAt.load(std::memory_order_relaxed);
        if (head == writeAt.load(std::memory_order_acquire))
            return false;
        event = slots[head % kCapacity];
        return true;
    }

    void pop() { readAt.store(readAt.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    static constexpr uint32_t kCapacity = 512;
    EditorEvent slots[kCapacity] = {};
    std::atomic<uint32_t> writeAt{0};
    std::atomic<uint32_t> readAt{0};
};

} // namespace clapplugin
