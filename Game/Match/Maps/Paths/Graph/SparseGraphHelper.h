#pragma once

#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>

class CJSONWrapper;
class CSparseGraph;
struct SGraphLink;
struct SGraphNode;

// Reads path graphs from ".path" files and writes them back. Stored points are in unscaled units; in memory
// they are multiplied by the simulation's content scale and moved by the load's offset.
class CSparseGraphHelper
{
public:
    // From the "Document" location when fromDocuments is set, else from "Asset". False, logged, for a
    // file without nodes, a value of the wrong type or a node without points; the graph then holds what
    // was read before the fault.
    static bool Load(CJSONWrapper &json, const std::string &path, CSparseGraph &graph, const CVec2 &offset,
                     const bool fromDocuments);
    // The same from a document already read; what Load does after reading the file.
    static bool Read(const json_spirit::mObject &document, CSparseGraph &graph, const CVec2 &offset);
    // Writes to the "Document" location, in the coordinates the graph has (the load's offset stays), in one
    // atomic replace: a crash at any step leaves the old file or the new one.
    static bool Save(CJSONWrapper &json, const std::string &path, const CSparseGraph &graph);
    static json_spirit::Object ToJSON(const CSparseGraph &graph);

    // Throw the JSON reader's exceptions for values of the wrong type, and for a point that is not a pair
    // of numbers within a million units of the origin.
    static void JSONToNode(const json_spirit::mObject &object, SGraphNode &node);
    // False when "Start", "End" or "Flags" is missing; the link is then left as it was.
    static bool JSONToLink(const json_spirit::mObject &object, SGraphLink &link);
    static void NodeToJSON(const SGraphNode &node, json_spirit::Array &nodes);
    static void LinkToJSON(const SGraphLink &link, json_spirit::Array &links);
};
