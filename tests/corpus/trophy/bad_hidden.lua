Trophy{ ID = "A", Name = "a", GainedDescription = "g", NotGainedDescription = "n",
  Kind = "Normal", Hidden = 1, Progress = { Type = "List", "a", 2, {}, "b" } }
