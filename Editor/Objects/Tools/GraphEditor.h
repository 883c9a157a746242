#pragma once

#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <vector>

class CColouredQuad;

// The editable copy of one map side's path graph: nodes of points, their flags and the links, each point shown
// as a small marker in its node's colour. Tools change the graph only through it; nothing reaches the graph until
// AcceptChanges writes the copy back. Stored points are relative to the editor; everything passed in or returned
// is in world (screen) units. Out-of-range indices change nothing. Main thread only.
class CGraphEditor : public CBasePositionableObject
{
public:
    // Layout units, multiplied by the screen metrics' interface scale.
    static constexpr float kMarkerSize = 5.0f;
    static constexpr float kPickRadius = 25.0f;
    static constexpr int kColourCount = 13;

    struct SPointRef
    {
        int node = -1;
        int index = -1;
    };

    explicit CGraphEditor(CSparseGraph &graph);
    ~CGraphEditor() override;
    CGraphEditor(const CGraphEditor &) = delete;
    CGraphEditor &operator=(const CGraphEditor &) = delete;

    void BuildFromGraph();
    void Clear();
    void RevertChanges();
    // Writes the nodes that have points, numbered in order, and the links between them; links to a node
    // without points are dropped. Then rebuilds the copy from the graph.
    void AcceptChanges();

    // Appends a point; missing nodes up to it are created empty.
    void AddPoint(const int &nodeIndex, const CVec2 &worldPosition);
    void MovePoint(const int &nodeIndex, const int &index, const CVec2 &worldPosition);
    void RemovePoint(const int &nodeIndex, const int &index);
    void SetNodePoints(const int &nodeIndex, const std::vector<CVec2> &worldPositions);
    // Empties the node and removes its links; the node keeps its number.
    void RemoveNode(const int &nodeIndex);
    void AddLink(const int &start, const int &end);
    bool CanAddLink(const int &start, const int &end) const;
    void RemoveLink(const int &index);
    int *GetNodeFlags(const int &nodeIndex);
    int *GetLinkFlags(const int &index);
    std::vector<CVec2> GetNodeWorldPoints(const int &nodeIndex) const;

    // Within the radius (included); among equally near candidates the last one examined wins.
    SPointRef FindNearestPoint(const CVec2 &worldPosition, const float &radius) const;
    int FindNearestNode(const CVec2 &worldPosition, const float &radius) const;
    int FindNearestLink(const CVec2 &worldPosition, const float &radius) const;

    void SelectNode(const int &nodeIndex);
    void SelectPoint(const int &nodeIndex, const int &index);
    void SelectPoints(const int &nodeIndex, const std::vector<int> &indices);
    void SelectLink(const int &index) { m_currentLink = index; }

    void Draw();

    static CRGBA NodeColour(int nodeIndex);
    static float Scale();

    int GetNodeCount() const { return static_cast<int>(m_points.size()); }
    // Relative to the editor.
    const std::vector<CVec2> &GetNodePoints(int nodeIndex) const { return m_points[static_cast<size_t>(nodeIndex)]; }
    const std::vector<SGraphLink> &GetLinks() const { return m_links; }
    const CColouredQuad *GetMarker(int nodeIndex, int index) const;
    bool IsNode(int nodeIndex) const { return nodeIndex >= 0 && nodeIndex < GetNodeCount(); }

    int m_currentNode = 0;
    int m_currentLink = -1;
    std::vector<int> m_selection;

private:
    CVec2 Origin() const;
    CColouredQuad *MakeMarker(int nodeIndex, const CVec2 &local);
    void ColourNodeMarkers(int nodeIndex, const CRGBA &colour);
    void ClearSelection();

    CSparseGraph *m_graph;
    std::vector<std::vector<CColouredQuad *>> m_markers;
    std::vector<std::vector<CVec2>> m_points;
    std::vector<int> m_nodeFlags;
    std::vector<SGraphLink> m_links;
};
