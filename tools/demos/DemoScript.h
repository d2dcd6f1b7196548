#pragma once
// The script of a demo that runs segments one after the other: each drives
// the scene (objects, the scripted mouse) for some frames and says when it
// is done; a segment starts on its first frame, and the next one on the
// frame after the last one's end.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/System/Random.h"

template <class Scene>
class DemoScript {
public:
    // One part of the script.
    class Segment {
    public:
        virtual ~Segment() = default;
        // A short name, for the caption and the tests.
        virtual const char* Name() const = 0;
        // Called once, on the segment's first frame, before its first Step.
        virtual void Start(Scene&) {}
        // One frame of the segment, before the world's frame; true when the
        // segment is over (the next one starts on the following frame).
        virtual bool Step(Scene& scene) = 0;
        // Whether frames of this segment may show text (golden checksums
        // leave them out).
        virtual bool ShowsText() const { return false; }
    };

    void Add(std::unique_ptr<Segment> segment) { m_Segments.push_back(std::move(segment)); }

    // One step of the current segment; nothing once the script is over.
    void Step(Scene& scene)
    {
        if (Done())
            return;
        Segment& segment = *m_Segments[m_Current];
        if (!m_Started) {
            m_Started = true;
            m_SegmentFrame = 0;
            segment.Start(scene);
        }
        ++m_SegmentFrame;
        if (segment.Step(scene)) {
            ++m_Current;
            m_Started = false;
        }
    }

    // The frames run in the current segment (0 before its first Step).
    int SegmentFrame() const { return m_SegmentFrame; }
    bool Done() const { return m_Current >= m_Segments.size(); }
    // The current segment, or null when the script is over.
    const Segment* Current() const { return Done() ? nullptr : m_Segments[m_Current].get(); }
    std::vector<const char*> Names() const
    {
        std::vector<const char*> names;
        for (const auto& segment : m_Segments)
            names.push_back(segment->Name());
        return names;
    }
    // Ends every segment (their objects' owners go first).
    void Clear() { m_Segments.clear(); }

private:
    std::vector<std::unique_ptr<Segment>> m_Segments;
    size_t m_Current = 0;
    bool m_Started = false;
    int m_SegmentFrame = 0;
};

// A segment of a fixed number of frames, each handed to a function with the
// segment's frame (1 on the first). The generator starts each such segment
// from the scene's seed (`Scene::Seed`): figures draw their lines with it,
// and how often the stage draws them in a frame depends on more than the
// script.
template <class Scene>
class SeededTimedSegment : public DemoScript<Scene>::Segment {
public:
    using StepFunction = std::function<void(Scene&, int)>;
    SeededTimedSegment(const char* name, int frames, StepFunction step)
        : m_Name(name), m_Frames(frames), m_Step(std::move(step))
    {
    }
    const char* Name() const override { return m_Name; }
    void Start(Scene& scene) override { plat::SeedRandom(scene.Seed()); }
    bool Step(Scene& scene) override
    {
        const int f = scene.SegmentFrame();
        m_Step(scene, f);
        return f >= m_Frames;
    }

private:
    const char* m_Name;
    int m_Frames;
    StepFunction m_Step;
};
