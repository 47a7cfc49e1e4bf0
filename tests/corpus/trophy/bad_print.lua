Trophy{ ID = "A", Name = "a", GainedDescription = "g", NotGainedDescription = "n",
  Kind = "Normal", Hidden = false, Progress = { Type = "Simple" } }
print("after")
