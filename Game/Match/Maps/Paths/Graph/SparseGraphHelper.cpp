/*
 * Converts path graphs between JSON documents and memory. Reading adds every node before the first
 * link, because AddLink refuses indices that are not yet in the graph. Each coordinate is scaled
 * first and then moved by the offset; writing undoes only the scale. The element parsers throw on
 * malformed values, and Read and Save catch those exceptions, log them and return false.
 */
#include "Game/Match/Maps/Paths/Graph/SparseGraphHelper.h"

#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace
{
// Far beyond any board, near enough that distances summed along a path stay finite.
constexpr float kMaxCoordinate = 1e6f;

// Returns a pointer into the object, valid only while the object lives and is unchanged. Null
// stands for a missing key, so each caller decides whether the key is required or optional.
const json_spirit::mValue *Member(const json_spirit::mObject &object, const char *name)
{
    const auto found = object.find(name);
    return found != object.end() ? &found->second : nullptr;
}

float Coordinate(const json_spirit::mValue &value)
{
    const float scaled = static_cast<float>(value.get_real()) * SimulationMetrics::kContentScale;
    // The comparison is negated so that NaN fails too: NaN <= limit is false, while a plain
    // "greater than" test would let it through into the distance sums. The limit applies to the
    // scaled value, before any offset.
    if (!(std::fabs(scaled) <= kMaxCoordinate))
        throw std::runtime_error("a point coordinate is out of range");
    return scaled;
}
} // namespace

bool CSparseGraphHelper::Load(CJSONWrapper &json, const std::string &path, CSparseGraph &graph,
                              const CVec2 &offset, const bool fromDocuments)
{
    graph.Clear();
    return Read(json.ReadObject(path, fromDocuments), graph, offset);
}

bool CSparseGraphHelper::Read(const json_spirit::mObject &document, CSparseGraph &graph, const CVec2 &offset)
{
    // Needed here as well as in Load, since Read is also called directly and AddNode appends to
    // whatever the graph holds.
    graph.Clear();
    const json_spirit::mValue *nodes = Member(document, "Nodes");
    if (nodes == nullptr)
    {
        QX_PRINT("Graph contains no nodes");
        return false;
    }
    try
    {
        const json_spirit::mArray &nodeArray = nodes->get_array();
        for (size_t i = 0; i < nodeArray.size(); ++i)
        {
            SGraphNode node;
            JSONToNode(nodeArray[i].get_obj(), node);
            // Such a node has no end for links and paths to measure from.
            if (node.points.empty())
            {
                QX_PRINT("Graph node %d has no points", static_cast<int>(i));
                return false;
            }
            for (CVec2 &point : node.points)
                point += offset;
            graph.AddNode(node);
        }
        // Links are optional: a document with nodes alone loads successfully.
        if (const json_spirit::mValue *links = Member(document, "Links"))
        {
            for (const json_spirit::mValue &element : links->get_array())
            {
                SGraphLink link;
                // An incomplete link keeps its default -1 indices, so AddLink refuses it and the
                // load goes on with the next one.
                if (!JSONToLink(element.get_obj(), link))
                    QX_PRINT("Link object does not contain all requirements");
                graph.AddLink(link);
            }
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Failed to load graph. %s", error.what());
        return false;
    }
    return true;
}

void CSparseGraphHelper::JSONToNode(const json_spirit::mObject &object, SGraphNode &node)
{
    node.points.clear();
    if (const json_spirit::mValue *points = Member(object, "Points"))
    {
        for (const json_spirit::mValue &pair : points->get_array())
        {
            const json_spirit::mArray &xy = pair.get_array();
            // Only the first two numbers are used; further elements in the array are ignored.
            if (xy.size() < 2)
                throw std::runtime_error("a point is not an [x, y] pair");
            node.points.emplace_back(Coordinate(xy[0]), Coordinate(xy[1]));
        }
    }
    node.flags = 0;
    if (const json_spirit::mValue *flags = Member(object, "Flags"))
        node.flags = flags->get_int();
}

bool CSparseGraphHelper::JSONToLink(const json_spirit::mObject &object, SGraphLink &link)
{
    const json_spirit::mValue *start = Member(object, "Start");
    const json_spirit::mValue *end = Member(object, "End");
    const json_spirit::mValue *flags = Member(object, "Flags");
    // All three keys are checked before the first write, which is what leaves the link untouched
    // on false. DrawLayer is optional and keeps its default of 1.
    if (start == nullptr || end == nullptr || flags == nullptr)
        return false;
    link.start = start->get_int();
    link.end = end->get_int();
    link.flags = flags->get_int();
    if (const json_spirit::mValue *drawLayer = Member(object, "DrawLayer"))
        link.drawLayer = drawLayer->get_int();
    return true;
}

// Divides by the scale that Coordinate multiplied by. Distances are not stored, since AddNode
// computes them again from the points.
void CSparseGraphHelper::NodeToJSON(const SGraphNode &node, json_spirit::Array &nodes)
{
    json_spirit::Array points;
    for (const CVec2 &point : node.points)
    {
        points.push_back(json_spirit::Array{static_cast<double>(point.x / SimulationMetrics::kContentScale),
                                            static_cast<double>(point.y / SimulationMetrics::kContentScale)});
    }
    json_spirit::Object object;
    object.emplace_back("Points", points);
    object.emplace_back("Flags", node.flags);
    nodes.push_back(object);
}

void CSparseGraphHelper::LinkToJSON(const SGraphLink &link, json_spirit::Array &links)
{
    json_spirit::Object object;
    object.emplace_back("Start", link.start);
    object.emplace_back("End", link.end);
    object.emplace_back("Flags", link.flags);
    links.push_back(object);
}

// Nodes are written in index order, so the Start and End indices of the links still name the same
// nodes when the document is read back. Links come out grouped by start node.
json_spirit::Object CSparseGraphHelper::ToJSON(const CSparseGraph &graph)
{
    json_spirit::Array nodes;
    json_spirit::Array links;
    for (int i = 0; i < graph.GetNodeCount(); ++i)
    {
        NodeToJSON(*graph.GetNode(i), nodes);
        for (const SGraphLink &link : graph.GetNodeLinks(i))
            LinkToJSON(link, links);
    }
    json_spirit::Object document;
    document.emplace_back("Nodes", nodes);
    document.emplace_back("Links", links);
    return document;
}

bool CSparseGraphHelper::Save(CJSONWrapper &json, const std::string &path, const CSparseGraph &graph)
{
    // The document is built inside the try as well, so an exception from the conversion or from
    // the write ends in the same logged false.
    try
    {
        const SFileIOResult result = json.ReplaceWithResult(ToJSON(graph), path);
        if (result.code != 0)
            QX_PRINT("Failed to save graph to %s: %s", path.c_str(), result.message.c_str());
        return result.code == 0;
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Failed to save graph. %s", error.what());
        return false;
    }
}
