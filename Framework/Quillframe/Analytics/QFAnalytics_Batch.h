#pragma once

// Stand-in: the batching analytics back end; batches and sends nothing yet.
class QFAnalytics_Batch
{
public:
    virtual ~QFAnalytics_Batch() = default;
};
